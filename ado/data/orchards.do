* The example dataset orchards: 60 fruit orchards in three regions, invented
* for the examples of the help files (no real orchard behind any line). The
* build runs this file and saves the dataset into the system folder, where
* exuse orchards loads it.
* usage: do orchards.do <file to write>
args out
version 10
clear
input int id str12 name byte region byte crop byte organic float area int trees byte age int rain byte workers float harvest float price
 1 "Willowvale" 2 2 0 21.4  7328 42 1143  5  250.1 0.67
 2 "Fernbrook" 1 2 0 38.2 14828 26  844  8  469.4 0.82
 3 "Larchgate" 2 3 0 36.5 11597 43  890  6  452.6 0.91
 4 "Birchbrook" 1 3 1 17.3  5347  7  816  3  187.0 1.30
 5 "Junipergate" 1 1 1 26.3 12266 16  893  9  452.2 0.89
 6 "Cedarfield" 1 1 0 16.9  7349 40  803  2  261.3 0.72
 7 "Oakfield" 2 3 1  9.8  3150 10  955  3  120.3 1.30
 8 "Larchfield" 2 3 1 27.0  7988 42 1064  8  361.5 1.19
 9 "Ashmoor" 3 3 1 10.6  3077 34  382  4   61.9 1.11
10 "Ashbrook" 1 2 0 25.3  9925 13  714  6  266.6 0.76
11 "Larchvale" 3 1 0 23.0 11087 40  643  7  304.6 0.59
12 "Rowanhill" 3 2 0 33.4 13366 19  599  7  394.6 0.75
13 "Hazelwick" 3 3 0 21.4  6963 34  573  9  197.6 0.92
14 "Ferngate" 1 2 0 35.3 15153 26  851  8  455.4 0.73
15 "Juniperwick" 3 3 0  8.5  2235 21  673  1   92.8 0.99
16 "Larchhill" 2 1 0 19.2  7316 22 1121  3  404.1 0.73
17 "Hazelstead" 2 2 0 38.2 13326 29 1080 11  397.4 0.85
18 "Cedarstead" 2 1 1  9.3  4301 17  917  2  153.2 0.89
19 "Fernwick" 3 3 0 37.3 12755 34  592 11  332.2 0.96
20 "Oakbrook" 2 2 1  7.6  2919 13  828  2   85.7 0.97
21 "Maplebrook" 3 2 0 24.0 10068 29  515  5  305.0 0.73
22 "Junipermoor" 2 2 0 33.5 12255 18 1013  8  436.5 0.85
23 "Birchvale" 3 3 0 36.5 10002 30  481  8  281.0 0.96
24 "Lindenfield" 3 3 0 17.8  6032 31  677  6  127.4 0.98
25 "Fernfield" 2 3 1  2.8   755 15  922  2   20.9 1.21
26 "Fernmoor" 1 1 1 18.0  8029 25  861  3  288.3 0.89
27 "Oakhill" 1 1 1  3.0  1112 12  938  1   39.1 0.93
28 "Oakstead" 1 1 0 26.4 12067 25  959  6  454.9 0.61
29 "Hollywick" 2 2 0 39.8 14655  7 1023  9  516.9 0.73
30 "Larchwick" 2 1 1  4.7  2240 16  990  1   88.0 0.83
31 "Ashstead" 3 3 1 27.3  8314 29  606  6  259.6 1.23
32 "Junipervale" 3 3 1 13.5  3789 13  495  3   71.1 1.17
33 "Maplemoor" 3 3 0 22.7  7064  8  644  5  201.1 0.98
34 "Ashgate" 2 1 1 19.8  8828 29 1046  7  280.1 0.84
35 "Lindenhill" 3 3 0 33.7  9338  8  547  9  245.7 0.88
36 "Oakmoor" 1 1 0 26.2 11102 38  723  6  395.6 0.65
37 "Rowanmoor" 1 1 1 27.9 12672 25  722  6  308.9 0.87
38 "Rowangate" 3 2 0  8.3  3496 10  552  1   81.1 0.68
39 "Alderwick" 1 1 0 15.2  6866  6  765  1  190.8 0.70
40 "Lindenstead" 1 1 0 20.5  9586 19  879  5  370.6 0.65
41 "Aldervale" 2 2 0 34.9 14719 39 1025 10  419.2 0.72
42 "Hollygate" 1 2 0 39.4 17013 30  893 12  732.7 0.74
43 "Larchmoor" 2 3 0 34.3  9190 27  979 10  339.0 0.88
44 "Larchbrook" 2 1 1  6.8  3027 26 1059  2  102.5 0.76
45 "Hollyfield" 3 3 0 24.0  7385 43  479  9   95.1 0.80
46 "Maplewick" 1 1 0 30.8 13825 19  887  7  498.9 0.65
47 "Ashfield" 1 2 1 32.2 13439  7  825  7  376.7 1.04
48 "Rowanstead" 3 3 0 18.1  5636 35  710  2  134.3 0.89
49 "Elmstead" 2 2 0 34.5 13598 31  927  9  472.8 0.74
50 "Cedarwick" 3 3 1  3.4  1109 17  696  4   25.1 1.20
51 "Alderhill" 2 3 0 21.0  6160 29 1101  8  325.4 0.96
52 "Hollystead" 1 2 0 32.9 12857 10  831  8  376.4 0.81
53 "Elmmoor" 3 3 0  4.2  1189 20  504  2   22.1 0.92
54 "Willowstead" 1 1 0 27.8 11577 31  908  8  530.0 0.69
55 "Elmfield" 3 3 0 37.4 11381 31  637 10  244.2 1.00
56 "Juniperhill" 1 1 1 35.6 13449 39  747 11  645.0 0.82
57 "Willowwick" 2 1 1 24.4 11124 20  968  9  310.1 0.89
58 "Rowanvale" 3 1 1  3.2  1151  8  515  1   41.1 0.85
59 "Willowfield" 1 2 0 19.2  6302 40  783  5  183.4 0.74
60 "Lindenbrook" 2 2 1 16.2  6714 30  977  4  233.4 1.04
end
label define region 1 "north" 2 "coast" 3 "valley"
label values region region
label define crop 1 "apples" 2 "pears" 3 "plums"
label values crop crop
label define yesno 0 "no" 1 "yes"
label values organic yesno
label variable id "Orchard number"
label variable name "Orchard name"
label variable region "Region"
label variable crop "Main crop"
label variable organic "Certified organic"
label variable area "Area (hectares)"
label variable trees "Number of trees"
label variable age "Age of the oldest planting (years)"
label variable rain "Rainfall (mm a year)"
label variable workers "Permanent workers"
label variable harvest "Harvest (tonnes)"
label variable price "Price paid (per kg)"
label data "Fruit orchards (invented example data)"
sort id
save `"`out'"', replace
