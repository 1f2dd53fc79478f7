* Numeric directives: bare ones trimmed, explicit widths printed whole
kova: printf("%9.2f]\n", 3.5)
kova: printf("%f]\n", 3.5)
kova: printf("%g|%-9.2f|%10.0fc|\n", 1234.5, -2, 1234567)
kova: sprintf("%e", 1) == strtrim(sprintf("%11.8e", 1))
kova: printf("%td \n", 0)
* String directives: right, left and centred in a width, never cut
kova: printf("%s|%5s|%-5s|%~5s|%~6s|%2s|\n", "ab", "ab", "ab", "ab", "ab", "abc")
kova: printf("%~5s]\n", "ab")
kova: printf("%-5s]\n", "ab")
* Escapes and percent signs
kova: printf("100%%\n")
kova: printf("a\qb\\c\nd\n")
* Markup is read in what printf prints, not in what sprintf returns
kova: printf("{res}x %s\n", "{txt}y")
kova: sprintf("{res}x")
kova: (strlen(sprintf("%s", 90000 * "x")), strlen(sprintf("")))
* Failures: what was printed before the failure stays
kova: printf("%5.2s\n", "x")
kova: printf("%9.2q\n", 1)
kova: printf("%~s\n", "x")
kova: printf("%.2f\n", 1)
kova: printf("%td\n", 0)
kova: printf("%s\n", 1)
kova: printf("%f\n", "a")
kova: printf("%f\n", (1, 2))
kova: printf("%s\n", ("a", "b"))
kova: printf("%s\n")
kova: printf("x\n", 1)
kova: printf(1)
kova: errprintf(("a", "b"))
kova: s = 90000 * "x"; sprintf("%s%s", s, s)
kova: errprintf("bad %s\n", "thing")
* display: one line per row, as markup or as it is
kova: display(("a" \ "{res}b"))
kova: display("{res}x", 1)
kova: display(J(0, 1, ""))
kova: display(("a", "b"))
kova: display(1)
kova: display("a", (1, 1))
kova: display("a", "1")
* displayas: level names and numbers
kova: displayas("res"); displayas("result"); displayas("txt"); displayas("text"); displayas("err"); displayas("inp"); displayas(1); displayas(4); displayas(2.5); displayflush()
kova: displayas("te")
kova: displayas("re")
kova: displayas("texts")
kova: displayas(0)
kova: displayas(5)
kova: displayas(4.5)
kova: displayas((1, 2))
kova: displayas(1i)
* quietly holds back printed results but not errors; the decimal comma
* reaches printf but not strofreal
quietly kova: printf("x\n"); display("d")
quietly kova: errprintf("e\n")
set dp comma
kova: printf("%9.2f|\n", 1.5)
kova: strofreal(1.5, "%9.2f")
set dp period
