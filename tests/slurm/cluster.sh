# A one-node Slurm cluster of its own, for a test or a benchmark: munged, slurmctld and slurmd
# started under a temporary folder, with their own socket, ports, state and logs, so that
# nothing of the machine's own (a cluster it belongs to, /etc/slurm, /run/munge) is touched or
# needed. Sourced; the caller sets `cluster` to an empty folder of its own and calls
#
#   start_cluster      # false, with the reason in $cluster_problem, where Slurm cannot start
#   ...                # sbatch, squeue, scontrol, scancel find the cluster through SLURM_CONF
#   stop_cluster       # ends every job and daemon it started, and removes nothing else
#
# The cluster takes the processes as Slurm's own tracking of them finds them (proctrack/
# linuxproc, task/none: no cgroups), keeps no accounting, schedules every second
# (bf_interval=1), and lets a job's credential expire after a few seconds, so that a requeued
# task starts again at once rather than two minutes later.

cluster_problem=""

# A TCP port nothing listens on, from the range above the system's own.
free_port() {
    local port
    for _ in $(seq 1 50); do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            return 1
        fi
        sleep 0.2
    done
}

node_idle() {
    [ "$(sinfo -h -n tolvexnode -o %T 2>/dev/null)" = "idle" ]
}

start_cluster() {
    local missing="" needed
    for needed in munged slurmctld slurmd sbatch squeue scontrol scancel sinfo; do
        if ! command -v "$needed" >/dev/null 2>&1; then
            missing+=" $needed"
        fi
    done
    if [ -n "$missing" ]; then
        cluster_problem="not installed:$missing (apt-get install slurm-wlm munge)"
        return 1
    fi
    if [ "$(id -u)" -ne 0 ]; then
        cluster_problem="slurmd must run as root to start the jobs of a user"
        return 1
    fi
    mkdir -p "$cluster"/{munge,state,spool,log}
    chmod 700 "$cluster/munge"
    head -c 1024 /dev/urandom >"$cluster/munge/munge.key"
    chmod 400 "$cluster/munge/munge.key"
    local socket="$cluster/munge/munge.socket"
    if ! munged --force --key-file="$cluster/munge/munge.key" --socket="$socket" \
            --pid-file="$cluster/munge/munged.pid" --log-file="$cluster/log/munged.log" \
            --seed-file="$cluster/munge/munged.seed" 2>"$cluster/log/munged.err"; then
        cluster_problem="munged did not start: $(tail -n 3 "$cluster/log/munged.err")"
        return 1
    fi
    local controller_port node_port
    controller_port=$(free_port) && node_port=$(free_port) || {
        cluster_problem="no free TCP port"
        return 1
    }
    local host
    host=$(hostname -s)
    local memory=$(($(awk '/MemTotal/ { print $2 }' /proc/meminfo) / 1024 / 2))
    cat >"$cluster/slurm.conf" <<CONF
ClusterName=tolvextest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket,cred_expire=5
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool/%n
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/log/slurmctld.log
SlurmdLogFile=$cluster/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SchedulerType=sched/backfill
SchedulerParameters=bf_interval=1
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
ReturnToService=2
KillWait=10
SlurmdParameters=config_overrides
NodeName=tolvexnode NodeHostname=$host NodeAddr=127.0.0.1 CPUs=$(nproc) RealMemory=$memory State=UNKNOWN
PartitionName=tolvex Nodes=tolvexnode Default=YES MaxTime=INFINITE State=UP OverSubscribe=NO
CONF
    export SLURM_CONF="$cluster/slurm.conf"
    if ! slurmctld -i 2>"$cluster/log/slurmctld.err"; then
        cluster_problem="slurmctld did not start: $(tail -n 3 "$cluster/log/slurmctld.err")"
        stop_cluster
        return 1
    fi
    if ! slurmd -N tolvexnode 2>"$cluster/log/slurmd.err"; then
        cluster_problem="slurmd did not start: $(tail -n 3 "$cluster/log/slurmd.err")"
        stop_cluster
        return 1
    fi
    if ! wait_for 30 node_idle; then
        cluster_problem="the node did not come up: $(tail -n 3 "$cluster/log/slurmctld.log")"
        stop_cluster
        return 1
    fi
}

# Ends the daemon whose process number is in file $1, waiting for it.
stop_daemon() {
    local pid
    pid=$(cat "$1" 2>/dev/null) || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.2
    done
    kill -KILL "$pid" 2>/dev/null
}

no_jobs() {
    [ -z "$(squeue -h 2>/dev/null)" ]
}

stop_cluster() {
    if [ -n "${SLURM_CONF:-}" ] && [ -f "$cluster/slurmctld.pid" ]; then
        scancel --partition=tolvex 2>/dev/null
        wait_for 20 no_jobs
    fi
    stop_daemon "$cluster/slurmd.pid"
    stop_daemon "$cluster/slurmctld.pid"
    stop_daemon "$cluster/munge/munged.pid"
}
