* Class objects under temporary names go when the level that drew the
* names ends, an inner level's before the outer's; other globals stay.
program define mk
    tempname t u
    .`t' = 5
    .`u' = {1,2}
    .kept = "k"
    display "`.`t'' `.`u'.arrnels'"
    _cls toplevel
    display wordcount("`r(list)'")
    inner
    _cls toplevel
    display wordcount("`r(list)'")
end
program define inner
    tempname v
    .`v' = 1
    _cls toplevel
    display wordcount("`r(list)'")
end
mk
_cls toplevel
display "`r(list)'"
