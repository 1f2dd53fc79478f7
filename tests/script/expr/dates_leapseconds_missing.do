global S_ADO "nosuchdir"
display Cofc(0)
display Cofc(0)
display clock("1jan2000 00:00","DMYhm")>0, Clock("1jan2000 00:00","DMYhm")
display %tC 0
display %tc 0
