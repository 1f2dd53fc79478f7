# The R peer of bench_strings_dates: 10^6 texts like "15mar2009 12:30:05";
# as.Date and as.POSIXct (UTC) to read them, grepl for the pattern, substr
# and toupper for the substrings, format for %td.
invisible(Sys.setlocale("LC_TIME", "C"))
n <- 1e6
i <- 1:n
day <- as.Date("2009-03-15") + i %% 20000 - 10000
s <- paste0(tolower(format(day, "%d%b%Y")), " ", sprintf("%02d", i %% 24), ":", sprintf("%02d", i %% 60), ":",
            sprintf("%02d", (i %/% 7) %% 60))
timed <- function(name, expr) {
  t <- system.time(r <- expr)[["elapsed"]]
  cat(sprintf("R: %-62s %7.1f ns per observation\n", name, t * 1e9 / n))
  invisible(r)
}
d <- timed("as.Date(s, '%d%b%Y')", as.Date(s, "%d%b%Y"))
timed("as.POSIXct(s, format = '%d%b%Y %H:%M:%S', tz = 'UTC')", as.POSIXct(s, format = "%d%b%Y %H:%M:%S", tz = "UTC"))
timed("grepl('^[0-9]+[a-z]+', s)", grepl("^[0-9]+[a-z]+", s))
timed("paste0(substr(s, 2, 4), toupper(sub(' .*', '', s)))", paste0(substr(s, 2, 4), toupper(sub(" .*", "", s))))
timed("tolower(format(d, '%d%b%Y'))", tolower(format(d, "%d%b%Y")))
