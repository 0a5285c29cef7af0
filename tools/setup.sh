#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine.
#   tools/setup.sh run  [file]   install what is missing, build, start the program
#   tools/setup.sh test          install what is missing, build, run the whole test suite
#                                (once plain, once with AddressSanitizer and UBSan)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
shift || true

# libxbyak-dev: the JIT assembler that turns often-run formulas into machine code (without it
# they run step by step).
build_packages=(cmake g++ make pkg-config ccache libgtest-dev libgmock-dev qt6-base-dev qt6-svg-dev
                fonts-dejavu-core fontconfig fonts-liberation2 libxbyak-dev)
# qt6-translations-l10n: the toolkit's own dialogs (open, save, print) speak Spanish.
run_packages=(xvfb xauth qt6-translations-l10n)
# libbenchmark-dev, libmuparser-dev, gnuplot-nox, libxcb1-dev: the benchmarks, which the test build compiles
# and runs once in their short run (ctest label "bench"), gnuplot being their peer.
# openbox, xdotool, x11-utils: the program started with a document under a window manager, keys
# typed into whatever window has the focus (tests/app/keys_at_start.sh).
test_packages=(xvfb xauth qt6-translations-l10n emf2svg texlive-latex-base texlive-pictures texlive-latex-extra ghostscript
               librsvg2-bin libxml2-utils libboost-math-dev poppler-utils locales
               libbenchmark-dev libmuparser-dev gnuplot-nox clang libclang-rt-14-dev libxcb1-dev
               openbox xdotool x11-utils)
# A locale whose decimal separator is a comma: the tests check that numbers read and print the
# same under it.
comma_locale=es_ES.UTF-8

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo=sudo
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# Generates a locale (for example es_ES.UTF-8) unless the system has it already.
have_locale() {  # name
    local short all
    short=$(echo "${1%%.*}.utf8" | tr '[:upper:]' '[:lower:]')
    all=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]')
    grep -qx "$short" <<<"$all"
}
ensure_locale() {  # name
    local name=$1
    have_locale "$name" && return 0
    echo "generating locale: $name"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    if grep -q "^# *$name UTF-8" /etc/locale.gen; then
        $sudo sed -i "s/^# *$name UTF-8/$name UTF-8/" /etc/locale.gen
    elif ! grep -q "^$name UTF-8" /etc/locale.gen; then
        echo "$name UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen >/dev/null
    if ! have_locale "$name"; then
        echo "the locale $name could not be generated" >&2
        exit 1
    fi
}

jobs=$(nproc)

configure_build() {  # dir, extra cmake args...
    local dir=$1; shift
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$here" -B "$dir" "${launcher[@]}" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

case "$mode" in
run)
    install_missing "${build_packages[@]}" "${run_packages[@]}"
    configure_build "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLITH_TESTS=OFF
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        exec "$here/build/app/marlith" "$@"
    else
        exec xvfb-run -a -s "-screen 0 1280x1024x24" "$here/build/app/marlith" "$@"
    fi
    ;;
test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    ensure_locale "$comma_locale"
    export QT_QPA_PLATFORM=offscreen
    # The benchmarks are built with the tests and run once each in their short run; the screenshot
    # tools are only checked, by clang below.
    configure_build "$here/build-test" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g0" \
        -DMARLITH_BENCH=ON -DMARLITH_SHOTS=OFF
    (cd "$here/build-test" && ctest -j "$jobs" --output-on-failure --timeout 300)
    # What only clang builds, the libFuzzer targets and the folders they compile file by file, and
    # the screenshot tools, checked under clang for errors and warnings (syntax only: no code
    # generated, nothing linked).
    CXX=clang++ cmake -S "$here" -B "$here/build-clang-check" -DMARLITH_SYNTAX_ONLY=ON -DMARLITH_FUZZ=ON >/dev/null
    cmake --build "$here/build-clang-check" -j "$jobs" --target marlith_clang_check
    # The sanitizer build is clang's, so that the libraries and the tests are compiled by both
    # compilers, and it compiles without optimisation: the instrumented optimiser costs twice the
    # compile time, and the tests run in seconds either way.
    CXX=clang++ configure_build "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DMARLITH_SANITIZE=ON \
        -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS=suppressions=$here/tools/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    (cd "$here/build-asan" && ctest -j "$jobs" --output-on-failure --timeout 600)
    ;;
*)
    echo "usage: $0 run [file] | test" >&2
    exit 2
    ;;
esac
