*! merge: join a dataset file to the dataset in memory
program define merge
	version 10
	_merge `0'
end
