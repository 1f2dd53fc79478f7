kova: x = 5; exit(x)
kova: exit(3); exit(4)
kova: x = (1
kova: exit(0)
kova: exit()
kova:
x = 2
exit(x)
x = 3
y = 4
end
kova: exit(x)
do fixtures/skip
do fixtures/noend
do fixtures/block
quietly do fixtures/block
