cd /var/tmp
pwd
cd ~root
chdir /var/tmp
cd /nonexistent
pwd
pwd x
cd /var/tmp /var
cd ,
cd )
cd ..
cd .
cd "/var/tmp"
cd ~root/..
