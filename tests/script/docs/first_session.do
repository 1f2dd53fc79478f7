exuse orchards, clear
keep name region area rain harvest
outsheet using orchards.csv, comma
insheet using orchards.csv, clear
summarize harvest area rain
regress harvest area rain
graph7 harvest area, saving(harvest)
translate harvest.gph harvest.eps
confirm file harvest.eps
