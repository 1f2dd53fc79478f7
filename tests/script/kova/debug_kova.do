debug kova
