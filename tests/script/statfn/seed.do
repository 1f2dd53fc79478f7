display c(seed)
display uniform()==.13698407844640315
display runiform()==.6432206679601222
display uniform()==.5578016950748861
set seed 123456789
display c(seed)
display uniform()==.13698407844640315
set seed 1
display c(seed)
display uniform()==.6681852275505662
set seed -1
display uniform()==.6681852275505662
set seed 2.7
local a = c(seed)
set seed 2
display "`a'" == c(seed)
local s = c(seed)
local u1 = uniform()
set seed `s'
display uniform() == `u1'
set seed -2147483648
display c(seed)
set seed 0
display c(seed)
set seed 1
set seed
set seed 5 6
set seed 2147483648
set seed .
set seed Xc136bd85c43f462544a474abacbdd93d391f
set seed X075BCD151F123BB5159A55E50022865746AD
set seed 111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111
display c(seed)
set seed X324eecb81f123bb5159a55e50022865737ce
display uniform()
display uniform()==.28990645334124565
set seed X324eecb81f123bb5159a55e50022865737ce
display rgamma(1,1)==-ln(.28990645334124565)
