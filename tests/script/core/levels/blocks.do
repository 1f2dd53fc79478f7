if 0 {
display "yes"
}
else display "no"
if 1 display "one-line"
if 0 display "skipped"
else display "else ran"
if 1 else display "x"
if 1 {
display "yes"
}
else {
display "no"
}
if 1 {
if 0 {
display "inner"
}
else {
display "inner else"
}
}
if 1 {
display "a"
foo
display "b"
}
if 1 {   ignored text
display "c"
}
{
display "plain block"
}
if 1
if 0 {
display "first"
}
else if 1 {
display "second"
}
else {
display "third"
}
if 1 {
display "first"
}
else if 1 {
display "second"
}
else {
display "third"
}
