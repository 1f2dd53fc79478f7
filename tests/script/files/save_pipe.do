* save through a name that is a pipe writes into it instead of renaming a
* new file over it: the pipe stays a pipe. A pipe that no one reads is
* refused at once, and one whose reader goes away fails the save, not the
* session.
set obs 2
generate x = _n
shell mkfifo p.dta q.dta
save p.dta, replace
shell sh -c 'exec 3<>p.dta; sleep 5' >/dev/null 2>&1 &
sleep 1500
save p.dta, replace
shell test -p p.dta && echo pipe || echo file
set obs 100000
shell sh -c 'head -c 10 q.dta' >/dev/null 2>&1 &
sleep 1500
capture save q.dta, replace
assert inlist(_rc, 603, 699)
display "the session goes on"
