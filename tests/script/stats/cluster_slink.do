* Single linkage by the pointer representation: the five variables of two
* small examples (ties included), L2 as the root of L2squared, observations
* left out by if and in, a similarity measure, and Gower with a binary and
* a constant variable.
clear
input x
0
10
1
11.5
3
end
_cluster x, L1 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
list, noobs
clear
input x
0
1
2
end
_cluster x, L1 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
list, noobs
_cluster x, L2squared single idvar(i2) ordvar(o2) hgtvar(h2) pivar(p2) lamvar(l2)
_cluster x, L2 single idvar(i3) ordvar(o3) hgtvar(h3) pivar(p3) lamvar(l3)
assert o2 == o3 & p2 == p3 & (h3 == sqrt(h2) | h3 == .) & (l3 == sqrt(l2) | l3 == .)
* one selected observation; observations outside if and in keep missing
clear
input x
5
0
9
1
7
end
_cluster x in 1, L1 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
list in 1, noobs
drop id-lam
_cluster x if x != 9 in 2/5, L1 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
list, noobs
* similarities: heights between 0 and 1, merges at falling similarity
clear
input a b c d
1 1 0 0
1 1 0 1
0 0 1 1
0 1 1 1
1 0 0 0
end
_cluster a b c d, matching single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
list id ord hgt lam, noobs
* Gower: a is binary, k is constant (it adds nothing but counts in p)
gen k = 4
gen z = _n * 2
_cluster a k z, Gower single idvar(gi) ordvar(go) hgtvar(gh) pivar(gp) lamvar(gl)
list a k z gi go gh, noobs
* many distances whose roots fall together: the order is made from the
* squared distances, so L2 and L2squared give the same order
clear
set obs 2000
forvalues k = 1/5 {
	quietly generate double x`k' = mod(_n * (7919 + `k'), 10007) / 10007
}
_cluster x1-x5, L2squared single idvar(i2) ordvar(o2) hgtvar(h2) pivar(p2) lamvar(l2)
_cluster x1-x5, L2 single idvar(i3) ordvar(o3) hgtvar(h3) pivar(p3) lamvar(l3)
assert o2 == o3 & p2 == p3 & (h3 == sqrt(h2) | h3 == .) & (l3 == sqrt(l2) | l3 == .)
count if h3 == h3[_n + 1] & h2 != h2[_n + 1]
