# What the benchmarks' run scripts share, sourced by each as `. "$(dirname "$0")/../lib.sh"`.
# It sets here (the benchmark's folder), root (the tree), build (the benchmark's own release build
# folder, so the options one benchmark builds with, such as a training profile, never reach another's)
# and bench_name (the benchmark's name, for messages).
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench_name=$(basename "$here")
build="$root/build-bench/$bench_name"

# help_if_asked USAGE "$@": prints "usage: bench/run NAME USAGE" and stops when the first argument
# asks for help.
help_if_asked() {
  local usage=$1
  shift
  if [ "${1:-}" = "--help" ]; then
    echo "usage: bench/run $bench_name $usage"
    exit 0
  fi
}

# need_packages COMMAND[:PACKAGE] ...: the peers and tools come from Debian's packages; installs those
# whose command is missing the first time (PACKAGE defaults to the command's name).
need_packages() {
  local missing=() want command
  for want in "$@"; do
    command=${want%%:*}
    command -v "$command" >/dev/null || missing+=("${want#*:}")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "bench/run $bench_name: installing ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null; } ||
    { echo "bench/run $bench_name: cannot install ${missing[*]} (apt-get install ${missing[*]})" >&2; exit 2; }
}

# quiet COMMAND ...: runs a build step; what the compiler said is shown only when it fails.
quiet() {
  local log
  log=$(mktemp)
  "$@" >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; echo "bench/run $bench_name: build failed" >&2; exit 1; }
  rm -f "$log"
}

# release_build DIR [-DOPTION ...] TARGET ...: configures DIR as a release build of the tree without
# its tests, with the options given, and builds the targets, quietly. Two jobs: the machine is shared.
release_build() {
  local dir=$1 options=() targets=() a
  shift
  for a in "$@"; do
    case $a in
      -D*) options+=("$a") ;;
      *) targets+=("$a") ;;
    esac
  done
  quiet cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZV_TESTS=OFF "${options[@]}"
  quiet cmake --build "$dir" -j2 --target "${targets[@]}"
}
