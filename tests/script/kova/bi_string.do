* Substrings with a start only: 0, past the end and from the end
kova: s = "abc"
kova: (substr(s, 0), substr(s, 4), substr(s, -3), substr(s, -4), substr(s, 2), substr(s, .)) == ("", "", "abc", "", "bc", "")
kova: substr("abcde", -2, 5)
kova: strlen(substr("abc", -4))
* Substrings with a length: missing, negative, cut, truncated positions
kova: t = "abcde"
kova: (substr(t, 2, .), substr(t, -2, 5), substr(t, -6, 2), substr(t, 2, -1), substr(t, 1.9, 1.9)) == ("bcde", "de", "", "", "a")
kova: (substr(t, 0, 2), substr(t, 6, 1), substr(t, 4, 0), substr(t, -1, 1), substr(t, 3, 99)) == ("", "", "", "e", "cde")
* Broadcasting over strings, starts and lengths
kova: substr(("abc", "xyz"), 2) == ("bc", "yz")
kova: substr("abcd", (1, 2, 3)) == ("abcd", "bcd", "cd")
kova: substr("abcd", (1, 2, 3), 2) == ("ab", "bc", "cd")
kova: substr(("ab" \ "cd"), (1, 2), 1) == ("a", "b" \ "c", "d")
kova: substr("abc", (1, 2, 3), (1, 2))
kova: substr(1, 1)
kova: substr("abc", "1")
kova: substr("abc", 1, "x")
* Overwriting in place
kova: u = "abcdef"
kova: _substr(u, "XY", 2)
kova: u
kova: _substr(u, "", 99)
kova: u
kova: _substr(u, "XY", 6)
kova: _substr(u, "Z", 0)
kova: u
kova: _substr(u, "Z", (1, 2))
kova: _substr(u, 1, 1)
kova: v = "abcdef"
kova: bufsub(v, 5, "XYZ")
kova: v
kova: bufsub(v, 0, "XYZ")
kova: bufsub(v, 7, "XYZ")
kova: v
kova: bufsub(v, "1", "XYZ")
kova: bufsub(v, 1, ("X", "Y"))
* Lengths, display widths and byte codes
kova: strlen(("", "a" \ "abc", "  ")) == (0, 1 \ 3, 2)
kova: strlen(1)
kova: fmtwidth("%9.2f")
kova: fmtwidth(("%9.2f", "nonsense", "%-12s")) == (9, ., 12)
kova: ascii("AB ")
kova: cols(ascii("")) + 10*rows(ascii(""))
kova: ascii(("a", "b"))
kova: char((65, 66, -1, 67))
kova: strlen(char(J(1, 0, .))) + strlen(char((300, 65)))
kova: ascii(char((0, 65.9)))
kova: char((65 \ 66))
kova: char("A")
* Searches
kova: strpos("abcabc", "ca")
kova: (strpos("", ""), strpos("a", ""), strpos("abc", "d"), strpos("", "a")) == (0, 1, 0, 0)
kova: strpos(("abc", "cab"), "b") == (2, 3)
kova: indexnot("aabx", "ab")
kova: (indexnot("abba", "ab"), indexnot("", "x"), indexnot("a", "")) == (0, 0, 1)
kova: indexnot(("ab", "abc" \ "ac", "b"), "ab") == (0, 3 \ 2, 0)
kova: strpos(("a", "b"), ("a", "b", "c"))
kova: strpos("a", 1)
* Case, blanks, reversal
kova: strproper("hELLO wORLD-x1y")
kova: (strlower("AbC1"), strupper("AbC1"), strreverse("abc"), strreverse("")) == ("abc1", "ABC1", "cba", "")
kova: w = "  a   b  "
kova: stritrim(w) == "  a b  "
kova: (strltrim(w), strrtrim(w), strtrim(w), strtrim("   ")) == ("a   b  ", "  a   b", "a   b", "")
kova: strtrim(char((9, 32, 65, 32))) == char((9, 32, 65))
kova: x = ("Ab", "CD" \ " e ", "")
kova: strlower(x) == ("ab", "cd" \ " e ", "")
kova: x == ("Ab", "CD" \ " e ", "")
kova: strlower(strupper(x)) == ("ab", "cd" \ " e ", "")
kova: strtrim(x) == ("Ab", "CD" \ "e", "")
kova: x == ("Ab", "CD" \ " e ", "")
kova: strupper(1)
kova: strreverse(1i)
