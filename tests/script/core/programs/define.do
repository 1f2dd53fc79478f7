program define foo
display "in foo"
end
foo
program define foo
program list foo
program foo2
    display    "two   blanks"
end
program list foo2
foo2
program drop nosuch
program drop foo
foo
program
program define empty
end
empty
