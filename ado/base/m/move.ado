*! move: put one variable at the position of another
program define move
	version 10
	_move `0'
end
