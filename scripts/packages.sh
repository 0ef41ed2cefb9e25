# The Debian packages each job needs; sourced by the other scripts.
BUILD_PACKAGES=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev
                libgl-dev fonts-dejavu-core)
