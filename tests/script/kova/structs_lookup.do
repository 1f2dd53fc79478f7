do fixtures/structs
do fixtures/lookup
kova: exit(undefinedyet)
