_repart obs +10
showpoint
