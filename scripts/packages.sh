# The Debian packages each job needs; sourced by the other scripts.
BUILD_PACKAGES=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
                qt6-base-dev libgl-dev fonts-dejavu-core)
# For the tests of the real program on FAT and exFAT disks (scripts/test.sh, CI): the image
# makers and the FUSE drivers that mount them.
DISK_TEST_PACKAGES=(dosfstools fusefat exfatprogs exfat-fuse)
# For the test that the system's error words stay English under a German or Norwegian locale
# (scripts/test.sh, CI): the locales' sources, which the test builds, and the C library's
# translations, which it must not use.
LOCALE_TEST_PACKAGES=(locales libc-l10n)
# For the test of the job array (tests/slurm, scripts/test.sh, CI): a one-node Slurm cluster that
# the test starts under a folder of its own, and munge, which Slurm's nodes and commands
# authenticate each other with.
SLURM_TEST_PACKAGES=(slurm-wlm munge)
# Only for the fuzz targets (fuzz/run.sh, CI): clang with libFuzzer and the sanitizer runtimes.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# Only for the whole-file benchmark (bench/run.sh): the build tools, Google Benchmark, awk, and
# valgrind to count instructions.
BENCH_PACKAGES=(cmake g++ make libbenchmark-dev libcli11-dev mawk valgrind)
# Only for the builds for other systems (scripts/test-cross.sh, CI): MinGW-w64 for Windows with
# Wine to run it (with Wine's fonts, and a virtual X display for the window's tests), the 64-bit
# ARM cross compiler with qemu, and GoogleTest's sources to build the tests with each.
CROSS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 fonts-wine xvfb xauth g++-aarch64-linux-gnu
                qemu-user googletest)
# Only for rendering the icons again from their SVG (scripts/render-icons.sh): librsvg's
# renderer and the Windows icon tools.
ICON_PACKAGES=(librsvg2-bin icoutils)
# Only for making the packages (scripts/package.sh): the Windows cross compiler (and GoogleTest's
# sources, which the Windows build's tests need), dpkg-shlibdeps and file for CPack's Debian
# package, and makensis for the Windows installer.
PACKAGE_PACKAGES=(g++-mingw-w64-x86-64-posix googletest dpkg-dev file nsis)
# Only for trying the packages as a user would (scripts/test-packages.sh, CI): Debian's package
# checker, the menu entry's validator, man, Wine for the installer, a virtual display for the
# windows with the keyboard driver to answer the installer's pages, unzip and strings, and
# ImageMagick to compare the icons with fresh renders.
PACKAGE_CHECK_PACKAGES=(lintian desktop-file-utils man-db wine64 xvfb xauth xdotool unzip binutils
                        imagemagick)
# Only for the check of what screen readers are told (scripts/test-accessibility.sh, CI): a
# virtual display with a window manager and the keyboard driver, a D-Bus session, the
# accessibility bus and its Python client. (The system's Python: the check needs its gi.)
ACCESSIBILITY_PACKAGES=(xvfb xauth openbox xdotool dbus-daemon dbus-bin at-spi2-core
                        python3-pyatspi)
# Only for the screenshots (scripts/screenshots.sh, scripts/screenshots-windows.sh): a virtual
# display with a window manager, the keyboard driver, and ImageMagick's import to photograph.
SCREENSHOT_PACKAGES=(xvfb xauth openbox xdotool imagemagick)
