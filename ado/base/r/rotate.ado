*! rotate: varimax or promax rotation of the last factor solution
program define rotate
	version 10
	rotate_cmd8 `0'
end
