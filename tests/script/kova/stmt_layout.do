* else on the line after a statement or a closing brace,
* a ";" in place of a line end, and a statement after ";"
* that begins with an exponent
kova
real scalar sgn(real scalar x)
{
    if (x > 0) return(1)
    else if (x < 0) return(-1)
    return(0)
}
string scalar size(real scalar x)
{
    if (x < 10) {
        return("small")
    }
    else {
        if (x < 100) return("medium");
        else return("large")
    }
}
real scalar pick(real scalar x)
{
    real scalar y
    if (x) y = 1;

    else y = 2
    return(y)
}
(sgn(5), sgn(-5), sgn(0)) == (1, -1, 0)
(size(1), size(50), size(500)) == ("small", "medium", "large")
(pick(1), pick(0)) == (1, 2)
{
    if (1 > 2) z = 1
    else z = 2
}
z == 2
if (z > 1) w = 1; else w = 0
w
x = 2; 1e-3 == .001
x = 2; 2.5e+2*x == 500
x = 2; 1.5E-1 + x
end
