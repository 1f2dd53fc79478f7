display mdy(1,1,1960), dow(0)
display mdy(12,31,9999), mdy(1,1,10000), mdy(2,29,1900)
display mdy(1,1,100), mdy(1,1,99), mdy(2.9,3.9,1990.5)==mdy(2,3,1990)
display dow(2936550), year(2936550)
display week(mdy(12,31,2001)), doy(mdy(12,31,2000)), wofd(3000000)
display dofq(-1)==mdy(10,1,1959), dofm(-13)==mdy(12,1,1958)
display dofh(1)==mdy(7,1,1960)
display yw(1960,1), yw(999,1), yw(1960,53), yq(1960.5,1)
display string(0,"%td"), string(-1,"%tq")
display string(0,"%tdMonth_dd,_CCYY")
display string(1,"%tcHH:MM:SS.sss")
display monthly("1990m3","ym"), quarterly("q3 1990","qy")
display weekly("1990 53","yw")
version 9: display date("25dec30","dmy",2020)==mdy(12,25,1930)
display date("25dec30","dmy",2020)
version 9: display date("1990-12-25","ymd")==date("25dec1990","dmy")
version 9: display date("-1990 12 25","ymd")
version 5: display date("25dec90","dmy")==mdy(12,25,1990)
version 9: display date("25dec90","dmy")
version 9: display date("25dec90","dm19y")==mdy(12,25,1990)
version 9: display date("25oct1990","dmy")==date("25octob1990","dmy")
version 9: display date("25oc1990","dmy"), date("25octobers1990","dmy")
display %td 0 "|" %-td 0 "|" %~td 0 "|" %td012 0 "|"
display %tw 0 " " %tm 11 " " %ty 1960 " " %th 1 " " %tc 0
display %tdDD_Mon_CCYY 0 "|" %tchh:MM_am 46800000 "|" %tcHh 0 "|"
display %td . "|" %td 3000000 "|" %td09 mdy(9,30,2009) "|"
display %tdDDD 0 "|" %tdDayname,_dd_Month_CCYY mdy(12,31,2008)
display %-tq 1 "|"
local f : display _dup(45) "M"
display length(string(mdy(9,1,1960), "%td`f'"))
