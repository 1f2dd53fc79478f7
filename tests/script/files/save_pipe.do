* save through a name that is a pipe writes into it instead of renaming a
* new file over it: the pipe stays a pipe. A pipe that no one reads is
* refused at once, and one whose reader goes away fails the save, not the
* session. Each reader says it is there by making a file.
program waitfor
    forvalues i = 1/600 {
        capture confirm file `1'
        if _rc == 0 exit
        sleep 50
    }
    display "no reader came"
end
set obs 2
generate x = _n
shell mkfifo p.dta q.dta
save p.dta, replace
shell sh -c 'exec 3<>p.dta; touch ready1; sleep 5' >/dev/null 2>&1 &
waitfor ready1
save p.dta, replace
shell test -p p.dta && echo pipe || echo file
set obs 100000
shell sh -c 'exec 3<>q.dta; touch ready2; head -c 10 <&3 >/dev/null' >/dev/null 2>&1 &
waitfor ready2
capture save q.dta, replace
assert _rc == 693
display "the session goes on"
