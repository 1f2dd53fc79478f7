quietly set obs 5
generate x = _n
generate y = 2*x + 1
quietly _regress y x
display e(r2), e(rss), e(F), "[`e(ll)']"
quietly _regress y x, mse1
display e(rmse), e(df_r)
quietly _regress y
display e(df_m), e(F), e(mss)
quietly _regress y x, dof(5)
display e(df_r)
quietly _regress y x, dof(2.7)
display e(df_r)
display "`e(cmd)' `e(model)' `e(predict)' `e(estat_cmd)' `e(properties)'"
display _result(1)
