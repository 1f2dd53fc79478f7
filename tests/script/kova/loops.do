do fixtures/loops
