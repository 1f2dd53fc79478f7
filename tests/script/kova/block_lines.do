* Lines of a kova block: one that holds only comments is no statement, a
* comment may go on to the next line, and a line that opens with a string
* without its closing quote is a compile error, in a do-file as typed; an
* end may follow comments that close on its line
kova:
/* a comment alone */
/* a comment
   over two lines */
x = 5
x
end
kova:
/* a comment before a statement */ x
/* comments /* nested */ before the end */ end
display "block closed"
kova:
"no closing quote
x = 6
end
kova: x
capture do fixtures/openquote
assert _rc == 3000
kova: x
