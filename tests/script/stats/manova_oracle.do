* manova and manovatest against the values of tests/oracles/manova.R: the
* four statistics of the model and of every term with their F, degrees of
* freedom and p-values on balanced data (R's summary of manova) and on
* unbalanced data (type III hypotheses, sum-to-zero contrasts), the residual
* SSCP, and manovatest of a term against an error term, of a constraint and
* of transformed dependent variables.
run fixtures/manova_oracle.do
display "checked " checked " of 243, mismatches " bad
