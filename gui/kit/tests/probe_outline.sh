# Outlines: expand and collapse (one level or all), the row of an item, an
# item's cells asked again alone or with its children, the editable column,
# and selected rows. Dump: two spaces a level, "+" collapsed, "-" expanded,
# "." no children, then name and size by tab.
. "$(dirname "$0")/probe_lib.inc"
run_probe <<'S'
@window T 100 100 300 300
@outline T - size
@node T 0 1 name=src
@node T 0 2 name=README,size=10
@node T 1 3 name=a.c,size=100
@node T 1 4 name=lib
@node T 4 5 name=x.c,size=5
@reload T 0
@dump outline T o1.txt
@rowfor T 3
@expand T 1
@dump outline T o2.txt
@rowfor T 4
@expand T 1 all
@dump outline T o3.txt
@rowfor T 5
@collapse T 1
@dump outline T o4.txt
@rowfor T 5
@expand T 1
@unnode T 1 3
@node T 1 6 name=b.c,size=7
@node T 0 1 name=source
@dump outline T o5.txt
@reload T 1
@dump outline T o6.txt
@reload T 1 children
@dump outline T o7.txt
@edit T 3 size 42
@edit T 3 name bad
@oselect T 1 3
@dump outline T o8.txt
S
want() { printf '%b' "$1" | diff - "$out/$2" >&2 || fail "$3"; }
want '+ src\t\n. README\t10\n' o1.txt "collapsed at first"
want '- src\t\n  . a.c\t100\n  + lib\t\n. README\t10\n' o2.txt "one level expanded"
want '- src\t\n  . a.c\t100\n  - lib\t\n    . x.c\t5\n. README\t10\n' o3.txt "expanded with children"
want '+ src\t\n. README\t10\n' o4.txt "collapsed"
[[ $(grep '^row' "$out/probe.log" | tr '\n' '|') == "row none|row 3|row 4|row none|" ]] ||
  fail "rows for items: $(grep '^row' "$out/probe.log" | tr '\n' '|')"
# Changed data shows only when reloaded: the item alone keeps its children.
want '- src\t\n  . a.c\t100\n  - lib\t\n    . x.c\t5\n. README\t10\n' o5.txt "nothing asked again before a reload"
want '- source\t\n  . a.c\t100\n  - lib\t\n    . x.c\t5\n. README\t10\n' o6.txt "the item reloaded"
want '- source\t\n  + lib\t\n  . b.c\t7\n. README\t10\n' o7.txt "the item reloaded with its children"
# The size column is editable, the name column is not.
expect probe.log "edited 6 size 42"
expect probe.log "edit refused"
want '*- source\t\n  + lib\t\n*  . b.c\t42\n. README\t10\n' o8.txt "edited and selected"
# The image column shows the picture its cell names, not the name.
convert -size 16x16 xc:red "$out/red.png" || fail "convert"
run_probe <<S
@window I 100 100 300 300
@outline I size -
@node I 0 1 name=pic,size=$out/red.png
@node I 0 2 name=text,size=12
@reload I 0
@grab I g.png
S
red=$(/usr/bin/python3 -c "
from PIL import Image
im = Image.open('$out/g.png').convert('RGB')
print(sum(1 for p in im.getdata() if p[0] > 200 and p[1] < 60 and p[2] < 60))")
((red >= 64)) || fail "image column: $red red pixels"
finish
