input x y
1 2
abc 2
3 4
end
display _N " " x[2] " " y[2]
drop _all
input str10 name age
"Ann Lee" 30
end
display "[" name[1] "] " age[1]
input
"Bo" 41
end
display _N " " name[2] " " age[2]
input z
7
end
display z[1] " " z[2]
drop _all
input
input s b, automatic
male 1
female 2
{bad} 3
end
display "`: label (s) 1'|`: label (s) 2'|`: value label s'|" s[1] s[2] s[3]
display "`: format s'"
drop _all
input q
1 
"e{bf:x}" 5
2
end
display _N " " q[2]
drop _all
capture noisily do fixtures/noend.do
display _rc
