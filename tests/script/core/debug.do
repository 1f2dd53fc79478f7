debug
debug Basics
debug nosuchgroup
debug sizes
debug class, bogus
