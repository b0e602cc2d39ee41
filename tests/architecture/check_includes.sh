#!/usr/bin/env bash
# Holds the include rules of docs/architecture.md: which folder under src/ may include which, and that
# only the platform layer includes the libraries it wraps. Prints every include that breaks a rule
# and fails when there is one.
# usage: check_includes.sh SRC_DIR
set -euo pipefail
src=${1:?usage: check_includes.sh SRC_DIR}
cd "$src"

# Folder: the project folders its files may include besides its own. Three floors: the core at the
# bottom includes only the platform; the subsystems in the middle include the core, the script engine
# and those below them; the driver on top includes anything. Nothing below the driver includes it.
declare -A allowed=(
  [platform]=""
  [core]="platform"
  [script]="core platform"
  [datastructures]="script core platform"
  [library]="script core platform"
  [sound]="script core platform"
  [graphics]="script core platform"
  [particles]="graphics script core platform"
  [world]="graphics sound library script core platform"
  [multiplayer]="script core platform"
  [ui]="graphics script core platform"
  [driver]="world particles graphics sound library datastructures multiplayer ui script core platform"
)
# Single headers a folder may include although their folder is not allowed (each with its reason in
# docs/architecture.md).
declare -A extra=(
  [graphics]="world/Room_Class.h"
  [particles]="world/Room_Class.h"
)
# Library headers only the platform layer includes.
wrapped='SDL|SDL2/|epoxy/|GL/|AL/|sndfile|fluidsynth|ft2build|freetype|fontconfig|sqlite3|enet/|ffi\.h|imgui|libav|iconv|gtk/|gdk/|glib'

bad=0
report() {
  echo "$1"
  bad=1
}

for dir in "${!allowed[@]}"; do
  [ -d "$dir" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"${rest#*:}")
    folder=${target%%/*}
    [ "$folder" = "$target" ] && continue # a header beside the file
    [ "$folder" = "$dir" ] && continue
    case " ${allowed[$dir]} " in *" $folder "*) continue ;; esac
    case " ${extra[$dir]:-} " in *" $target "*) continue ;; esac
    report "$file:$line: $dir/ may not include $target"
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" --include='*.h' --include='*.cpp' || true)
done

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  header=$(sed -E 's/^[^<]*<([^>]*)>.*/\1/' <<<"${rest#*:}")
  report "${file#./}:${rest%%:*}: only platform/ may include <$header>"
done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($wrapped)" . --include='*.h' --include='*.cpp' |
  grep -v '^\./platform/' || true)

exit $bad
