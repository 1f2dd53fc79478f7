display 2^3^2
display -2^2
version 4: display -2^2
display 2*-3
display 2e-3
display 1/0
display . == .
display .a == .b
version 7: display .a == .b
display .a < .b
display !.
display 0 | .
display int(.a)
display sqrt(.a)
