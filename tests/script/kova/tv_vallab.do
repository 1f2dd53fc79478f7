* Missing labels are no error
kova: (tv_vlexists("yn"), rows(tv_vlsearch("yn", "a")))
kova: tv_vldrop("yn")
kova: tv_vlmap("yn", (1, 2))
kova: tv_vlsearch("yn", ("a" \ "b"))
kova: v = 5
kova: t = 5
kova: tv_vlload("yn", v, t)
kova: rows(v), cols(v), rows(t), cols(t)
kova: eltype(v), eltype(t)
* Modifying: a later row replaces an earlier one, fractions truncate
kova: tv_vlmodify("yn", (1\1), ("first"\"second"))
kova: tv_vlmap("yn", 1)
kova: tv_vlmodify("yn", (2.7 \ .a \ -3), ("two" \ "ext" \ "Second"))
label list yn
kova: tv_vlmap("yn", (1, 2.5, ., .a))
kova: tv_vlmap("yn", (2, -3))
kova: tv_vlload("yn", v, t)
kova: v
kova: t
* Searching: the first entry in value order, exact case
kova: tv_vlmodify("yn", 9, "second")
kova: tv_vlsearch("yn", ("second", "Second", "SECOND", "ext"))
* An empty text removes the entry, and the last entry the label
kova: tv_vlmodify("one", 5, "five")
kova: tv_vlexists("one")
kova: tv_vlmodify("one", 5, "")
kova: tv_vlexists("one")
kova: tv_vlmodify("none", J(0,1,.), J(0,1,""))
kova: tv_vlexists("none")
kova: tv_vldrop("yn")
kova: tv_vlexists("yn")
* Values no label can hold are refused before anything changes
kova: tv_vlmodify("bad", (1 \ .), ("a" \ "b"))
kova: tv_vlmodify("bad", 3e9, "big")
kova: tv_vlexists("bad")
* A table past its limit: rows applied stay, a label the call made goes
kova: tv_vlmodify("big", (1::65537), J(65537, 1, "a"))
kova: tv_vlexists("big")
kova: tv_vlmodify("lim", 1, "x")
kova: tv_vlmodify("lim", (2::65537), J(65536, 1, "y"))
kova: tv_vlmap("lim", (1, 65536, 65537)) == ("x", "y", "")
* Argument checks
kova: tv_vlexists("two words")
kova: tv_vlexists("1x")
kova: tv_vlexists(("a" \ "b"))
kova: tv_vlexists(1)
kova: tv_vlmap("yn", "a")
kova: tv_vlsearch("yn", 1)
kova: tv_vlmodify("yn", (1, 2), "a")
kova: tv_vlmodify("yn", 1, 2)
kova: tv_vlmodify("yn", (1 \ 2), "a")
