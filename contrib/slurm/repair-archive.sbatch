#!/bin/bash
# Repairs a whole archive in the tasks of a Slurm job array: task K of N repairs files K, K+N,
# K+2N... of one list (tolvex-repair --shard K/N), writes its copies, and its report to
# REPORTS/shard-K-of-N.csv. A task can be run again at any time, requeued by Slurm (a node
# lost, scontrol requeue) or by hand after a cancel: it takes up where it ended
# (--skip-existing), and its report, updated, lists all of its files again. Once every task has
# ended, one command merges the reports into the report of the whole list:
#
#   find /data/archive -name '*.csv' ! -name '*.repaired.csv' | sort > archive.list
#   sbatch --array=1-16 repair-archive.sbatch archive.list reports
#   ... every task done (squeue shows none):
#   tolvex-repair --merge-reports reports/shard-*-of-16.csv --files-from archive.list \
#                 --report archive-report.csv
#
# Usage: sbatch --array=1-N repair-archive.sbatch [--program PATH] [--tasks N] LIST REPORTS
#                                                 [TOLVEX-REPAIR-OPTION...]
#   LIST       the data files, one a line (or with -0 among the options, NUL after each)
#   REPORTS    the folder for the tasks' reports (created when missing)
#   --program  the tolvex-repair to run (default: the one on PATH)
#   --tasks N  the tasks of the whole array, for a task run again on its own (sbatch
#              --array=K ... --tasks N); by default the array's own count
#   and any option of tolvex-repair's: --out-dir DIR, --jobs N, -0, --quiet...
#
# Everything is given as arguments, nothing through the environment, so that a task needs nothing
# of the shell it was submitted from (sbatch --export makes a task wait for a login shell on
# the node to read an environment). The task's exit status is
# tolvex-repair's, but for 3 (files refused: a translated or repaired file, an existing file
# kept), which is the answer for those files and would be the same on any retry: 0, so that
# Slurm marks the task COMPLETED. 75 (no space, an I/O error) asks for the task to be run again;
# 1 says some file cannot be repaired (its line in the task's output says why).
#
#SBATCH --job-name=repair-archive
#SBATCH --requeue
#SBATCH --open-mode=append
#SBATCH --output=repair-archive-%A_%a.out
set -uo pipefail

program=tolvex-repair
tasks=""
while [ $# -gt 0 ]; do
    case "$1" in
        --program) program=$2; shift 2 ;;
        --tasks) tasks=$2; shift 2 ;;
        *) break ;;
    esac
done
if [ $# -lt 2 ] || [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
    echo "usage: sbatch --array=1-N $0 [--program PATH] [--tasks N] LIST REPORTS [OPTION...]" >&2
    exit 2
fi
list=$1
reports=$2
shift 2
task=$SLURM_ARRAY_TASK_ID
tasks=${tasks:-${SLURM_ARRAY_TASK_COUNT:-}}
if [ -z "$tasks" ] || [ "$task" -lt 1 ] || [ "$task" -gt "$tasks" ]; then
    echo "task $task is not one of 1 to ${tasks:-?}: submit with --array=1-N" >&2
    exit 2
fi
mkdir -p "$reports" || exit 75

echo "task $task of $tasks, run $((${SLURM_RESTART_COUNT:-0} + 1)), on $(hostname -s)"
"$program" --files-from "$list" --shard "$task/$tasks" --skip-existing \
    --report "$reports/shard-$task-of-$tasks.csv" "$@"
status=$?
echo "task $task of $tasks ended with status $status"
if [ "$status" -eq 3 ]; then
    exit 0
fi
exit "$status"
