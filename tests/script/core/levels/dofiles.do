quietly cd fixtures
do f
run f
do g
do g, nostop
include f x
do a a "b c" `"d "e" f"'
do a x "y z" , nostop
do nosuch
do
do f, bogus
run f, s delay
do reader
do outer
display "[`shared'][`mine']"
do blocks
do blocks, nostop
run rec
do loops
do dir.do
