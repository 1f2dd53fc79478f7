program define pp
set httpproxypw abc
end
set trace on
pp
set trace off
