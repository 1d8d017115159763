#!/usr/bin/env bash
# Fails when an include runs against the layer order: a folder of core/ or gui/
# may include only its own folder and the folders before it below. Every gui/
# folder stands on the whole core; core/ includes nothing of gui/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
core_order=(common localization engine tables books library sound settings stats app)
gui_order=(widgets platform localization library browser sound options windows statistics shell media)

rank() {  # rank LAYER_LIST_NAME FOLDER
  local -n order=$1
  local i
  for i in "${!order[@]}"; do
    if [ "${order[$i]}" = "$2" ]; then echo "$i"; return; fi
  done
  echo -1
}

bad=0
check_tree() {  # check_tree core|gui
  local tree=$1 list
  if [ "$tree" = core ]; then list=core_order; else list=gui_order; fi
  local file folder from line target tfolder tree_of to
  while IFS= read -r file; do
    folder=${file#"$root/$tree/"}
    folder=${folder%%/*}
    from=$(rank "$list" "$folder")
    if [ "$from" -lt 0 ]; then
      echo "check-layers: $tree/$folder is in no layer (add it to scripts/check-layers.sh)"
      bad=1
      continue
    fi
    while IFS= read -r line; do
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$line")
      tfolder=${target%%/*}
      [ "$tfolder" = "$target" ] && continue  # a file beside it
      # The include path has gui/ before core/: a name both hold is gui's.
      if [ "$tree" = gui ] && [ -e "$root/gui/$target" ]; then
        tree_of=gui
      elif [ -e "$root/core/$target" ]; then
        tree_of=core
      elif [ -e "$root/gui/$target" ]; then
        tree_of=gui
      else
        continue  # generated (moc) or outside the tree
      fi
      if [ "$tree" = core ] && [ "$tree_of" = gui ]; then
        echo "check-layers: ${file#"$root/"}: core includes gui's $target"
        bad=1
        continue
      fi
      [ "$tree" = gui ] && [ "$tree_of" = core ] && continue
      to=$(rank "$list" "$tfolder")
      if [ "$to" -gt "$from" ]; then
        echo "check-layers: ${file#"$root/"}: $tree/$folder includes $target, a layer above it"
        bad=1
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$root/$tree" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
}
check_tree core
check_tree gui
if [ "$bad" -ne 0 ]; then
  echo "check-layers: core: ${core_order[*]}; gui: ${gui_order[*]}"
  exit 1
fi
echo "layers: every include of core/ and gui/ runs down the order"
