sleep -1
sleep abc
sleep 1.5
sleep 5 x
sleep 0
sleep 20
