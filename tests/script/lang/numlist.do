numlist "1/5"
display "`r(numlist)'"
numlist "5/1"
display "`r(numlist)'"
numlist "10(-2)1"
display "`r(numlist)'"
numlist "1 3 to 9"
display "`r(numlist)'"
numlist "1 3:9"
display "`r(numlist)'"
numlist "1,2,3"
display "`r(numlist)'"
numlist "0(.1)1"
display "`r(numlist)'"
numlist "3 1 2", sort
display "`r(numlist)'"
numlist "", min(0)
display "[`r(numlist)']"
numlist "3 to 9"
numlist "1(0)5"
numlist "1", min(2)
numlist "1/1601"
numlist "1/5", descending
numlist "10", range(>=0 <10)
numlist "1(.5)3", integer
numlist "."
numlist "1", range(>0 >=1)
numlist "1/5", asc desc
