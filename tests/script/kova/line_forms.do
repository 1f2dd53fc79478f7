kova: x = 5; exit(x)
kova: exit(3); exit(4)
kova: x = (1
kova: exit(0)
kova: exit()
kova:
do fixtures/skip
do fixtures/noend
do fixtures/block
quietly do fixtures/block
