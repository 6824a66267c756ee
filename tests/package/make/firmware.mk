# A firmware's make file around the documented rule: fs.o compiles the
# generated file through #include, as a server's file-system module does.
FSDATA ?= gen/fsdata.c
include Makefile
.DEFAULT_GOAL := fs.o

fs.o: fs.c $(FSDATA)
	$(CC) -c -Iinclude -I$(dir $(FSDATA)) -o $@ fs.c
