* refusals; a post with the wrong count closes the post file
postfile h a using f, every(0)
postfile h a a using f
postfile h _all using f
* names a dataset file may not hold, refused as generate refuses them
postfile h str2000 s using f
postfile h double(a _n) using f
postfile h str5 _cons using f
postfile h str5 str7 using f
postfile h a using f
postfile h b using f2
postclose h
postfile h a b using f, replace
post h (1)
post h (1) (2)
postfile h a b using f, replace
post h (1) (2) (3)
post h (1) (2)
postfile h a b using f, replace
post h 1 2
postfile h a b using f, replace
post h (1) (nosuchvar)
postfile h a using f, replace
postclose h now
postutil dir
display c(maxvar)
postutil describe h
postutil clear
postutil dir
