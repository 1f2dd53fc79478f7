display _request(x)
display "[$x]"
display _request(x) "after"
