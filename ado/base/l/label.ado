*! label: variable, dataset and value labels, and label languages
program define label
	version 10
	_label `0'
end
