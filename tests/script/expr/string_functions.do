display substr("abcdef",-2,.)
display subinstr("aaa","a","bb",2)
display subinword("a aa a","a","b",.)
display word("one two three",-1)
display proper("HELLO world-WIDE")
display strmatch("a*c","a\*c")
display real("1,5")
display indexnot("aab","a")
display itrim("  a   b  ") + "|"
* substrings: negative and missing positions, counts truncated toward zero
assert substr("abcdef", 2, 3) == "bcd"
assert substr("abcdef", 0, 2) == "" & substr("abcdef", 7, 1) == ""
assert substr("abcdef", -7, 2) == "" & substr("abcdef", 2, -1) == ""
assert substr("abcdef", 2.9, 1.9) == "b" & substr("abcdef", ., 2) == ""
assert substr("abcdef", -3, 2) == "de"
* replacement: no rescanning, word boundaries, empty search text
assert subinstr("aaa", "aa", "x", .) == "xa"
assert subinstr("abc", "", "x", .) == ""
assert subinstr("abab", "a", "x", 0) == "abab"
assert subinstr("abab", "a", "x", -1) == "abab"
assert subinstr("aaa", "a", "aa", .) == "aaaaaa"
assert subinword("a a a", "a", "b", 2) == "b b a"
assert subinword("ab a", "a", "c", .) == "ab c"
local b30 "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"
assert length(subinstr("`b30'", "b", "xxxxxxxxxx", .)) == 244
* words
assert word("  one two  three ", 2) == "two" & word("one two", 3) == ""
assert word("one two", 0) == ""
assert word("one two", .) == ""
assert word("one two", -2) == "one"
assert wordcount("  ") == 0
assert wordcount(" a  bb c ") == 3
assert wordcount("") == 0
* positions
assert strpos("abc", "") == 1
assert strpos("", "") == 0
assert strpos("abcbc", "bc") == 2
assert index("abc", "d") == 0
assert indexnot("aaa", "a") == 0
assert indexnot("", "a") == 0
assert indexnot("ab", "") == 1
* wildcard matching
assert strmatch("abc", "a*") & strmatch("abc", "?b?") & strmatch("", "*")
assert !strmatch("abc", "a\*c") & !strmatch("abc", "?b")
* case and blanks: ASCII letters only, tabs are not blanks
assert proper("o'NEIL") == "O'Neil" & proper("a1b c") == "A1B C"
assert upper("aZ9é") == "AZ9é" & lower("AZ9") == "az9"
assert ltrim("  a b  ") == "a b  "
assert rtrim("  a b  ") == "  a b"
assert trim("  a b  ") == "a b"
assert trim(char(9) + "a") == char(9) + "a" & itrim("   ") == "   "
assert reverse("abc") == "cba" & reverse("") == ""
* conversions
assert char(65) == "A" & char(0) == "" & char(256) == "" & char(65.9) == "A"
assert real(" 12.5 ") == 12.5 & real(".b") == .b & real("x") == .
assert strlen("") == 0 & length("abc") == 3
assert abbrev("  longvariablename ", 8) == "longva~e"
assert abbrev("abc", .) == "abc"
assert plural(1, "dog") == "dog"
assert plural(2, "dog") == "dogs"
assert plural(-1, "dog") == "dog"
assert plural(2, "box", "+es") == "boxes"
assert plural(0, "mice", "mouse") == "mouse"
assert strsubdp("1.5") == "1.5"
