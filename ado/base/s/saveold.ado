*! saveold: save the dataset in the older file release (save, oldformat)
program define saveold
	version 10
	syntax [anything(name=fn)] [, *]
	save `fn', `options' oldformat
end
