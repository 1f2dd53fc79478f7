# talvo-gui offscreen: the file panels of a dialog's FILE controls, made
# as they are shown and looked through. A table of filter texts (every
# filter the shipped dialog files use, and a few more) gives a control that
# opens and one that saves; each entry of the panel's type pop-up must show
# the filter's description, hold its patterns (split at ";") and list the
# files of the folder those patterns match, as the shell's own pattern
# matching finds them.
. "$(dirname "$0")/dialogs_lib.inc"
show=(r.txt err.txt)
files=(a.csv b.txt c.raw d.dta e.xml f.xpt g h.tar.gz)
mkdir "$out/data"
for f in "${files[@]}"; do echo x >"$out/data/$f"; done
filters=()
while IFS= read -r f; do filters+=("$f"); done < <(grep -rhoi 'filter("[^"]*")' "$sysdir"/ado/base | sed 's/^filter("//I; s/")$//' | sort -u)
((${#filters[@]} >= 5)) || fail "the shipped dialogs' filters: ${#filters[@]}"
filters+=("Any file|*.*" "Two|*.dta ; *.xml|Three|*.csv;*.txt;*.raw" "Archives|*.tar.gz")
{
  printf 'VERSION 10\nPOSITION . . 400 %d\nOK ok1\nCANCEL can1\nDIALOG main\nBEGIN\n' $((40 + 50 * ${#filters[@]}))
  for i in "${!filters[@]}"; do
    printf 'FILE o%d 10 %d 300 ., filter("%s") label(Open)\n' "$i" $((10 + 50 * i)) "${filters[$i]}"
    printf 'FILE s%d 10 %d 300 ., save filter("%s") label(Save)\n' "$i" $((35 + 50 * i)) "${filters[$i]}"
  done
  printf 'FILE n 10 %d 300 ., label(Open)\nEND\n' $((10 + 50 * ${#filters[@]}))
} >"$out/f.dlg"
{
  echo '_dialog create f'
  echo 'cd data'
  echo '_dialog run f_dlg'
  for i in "${!filters[@]}"; do
    for k in o s; do printf '@answer list=%s%d.txt\n@press dialog:f_dlg main.%s%d/button\n' $k "$i" $k "$i"; done
  done
  printf '@answer list=n.txt\n@press dialog:f_dlg main.n/button\n'
  # window fopen: every pattern of every pair at once; "*" lets all through.
  printf '@answer list=w1.txt\ncapture window fopen m "Get" "text|*.csv;*.txt|xml|*.xml"\n'
  printf '@answer list=w2.txt\ncapture window fopen m "Get" "text|*.csv;*.txt|all files|*"\n'
  printf '@answer list=w3.txt\ncapture window fsave m "Put" "text|*.csv;*.txt|all files|*"\n'
} | run filters
# The table's expected lines: per pair, the description, the pop-up's
# entry (the description and the patterns in parentheses) and the files
# the patterns match.
expected() {
  local IFS='|' parts i pats p f names
  read -ra parts <<<"$1"
  for ((i = 0; i + 1 < ${#parts[@]}; i += 2)); do
    IFS=';' read -ra pats <<<"${parts[i + 1]}"
    local list=()
    for p in "${pats[@]}"; do
      p=${p## } p=${p%% }
      [[ $p == '*.*' ]] && p='*'
      list+=("$p")
    done
    names=()
    for f in "${files[@]}"; do
      for p in "${list[@]}"; do
        # shellcheck disable=SC2053
        [[ $f == $p ]] && { names+=("$f"); break; }
      done
    done
    IFS=' '
    printf '%s\t%s (%s)\t%s\n' "${parts[i]}" "${parts[i]}" "${list[*]}" "${names[*]}"
    IFS='|'
  done
}
for i in "${!filters[@]}"; do
  for k in o s; do
    cmp -s <(expected "${filters[$i]}") "$out/$k$i.txt" ||
      fail "filter ${filters[$i]} ($k): $(diff <(expected "${filters[$i]}") "$out/$k$i.txt" | tr '\t\n' '> ')"
  done
done
# No filter: every file, the toolkit's own entry.
printf 'All Files (*)\tAll Files (*)\t%s\n' "$(printf '%s\n' "${files[@]}" | sort | tr '\n' ' ' | sed 's/ $//')" | cmp -s - "$out/n.txt" ||
  fail "no filter: $(cat -A "$out/n.txt")"
all=$(printf '%s\n' "${files[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
[[ $(cut -f3 "$out/w1.txt") == "a.csv b.txt e.xml" ]] || fail "window fopen, two types: $(cat -A "$out/w1.txt")"
[[ $(cut -f3 "$out/w2.txt") == "$all" ]] || fail "window fopen, all files: $(cat -A "$out/w2.txt")"
printf 'text\ttext (*.csv *.txt)\ta.csv b.txt\nall files\tall files (*)\t%s\n' "$all" | cmp -s - "$out/w3.txt" ||
  fail "window fsave: $(cat -A "$out/w3.txt")"
finish
