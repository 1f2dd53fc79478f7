*! describe: the variables of the dataset in memory or of a dataset file
program define describe
	version 10
	_describe `0'
end
