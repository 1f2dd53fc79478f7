global S_ADO "fixtures"
foo
bar
qux
program dir
foo
main
program drop main.sub
program list
x.y
