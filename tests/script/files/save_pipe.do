* save through a name that is a pipe, or a link to a device, writes into it
* instead of renaming a new file over it: the pipe stays a pipe.
set obs 2
generate x = _n
shell mkfifo p.dta
shell sh -c 'exec 3<>p.dta; sleep 2' >/dev/null 2>&1 &
save p.dta, replace
shell test -p p.dta && echo pipe || echo file
