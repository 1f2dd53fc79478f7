# Prints one line per day of the calendar (years 100 to 9999): the day number
# (days since 01jan1960), a blank and the day's text by R's format "%d%b%Y"
# in the C locale, lowered, the year written with four digits. Run as
#   Rscript td_text.R | python3 fnv_decades.py > td_text.txt
invisible(Sys.setlocale("LC_TIME", "C"))
for (y0 in seq(100, 9990, by = 10)) {
  days <- seq(as.Date(sprintf("%04d-01-01", y0)), as.Date(sprintf("%04d-12-31", min(y0 + 9, 9999))), by = "day")
  n <- as.integer(days - as.Date("1960-01-01"))
  txt <- paste0(tolower(format(days, "%d%b")), sprintf("%04d", as.integer(format(days, "%Y"))))
  writeLines(paste(n, txt))
}
