#!/usr/bin/perl
# Fails on a narrow string literal holding non-ASCII bytes that is not a _sj
# literal: system text must be CP932, and only _sj converts it.
use strict;
use warnings;
use File::Find;
my $root = shift // '.';
my @bad;
find(sub {
  return unless /\.(cpp|h)$/;
  my $path = $File::Find::name;
  return if $path =~ m{/build[^/]*/};
  open my $fh, '<', $_ or die "$path: $!";
  my $n = 0;
  while (my $line = <$fh>) {
    $n++;
    next unless $line =~ /[\x80-\xff]/;
    my $code = $line;
    $code =~ s{//.*$}{} unless $code =~ /"[^"]*\/\/[^"]*"/;
    while ($code =~ /(?:(?<=[^\w])|^)((?:u8|u|U|L)?R?)"((?:[^"\\]|\\.)*)"(\w*)/g) {
      my ($prefix, $body, $suffix) = ($1, $2, $3);
      next unless $body =~ /[\x80-\xff]/;
      next if $prefix =~ /^(u|U|L)$/;
      next if $suffix eq '_sj';
      push @bad, "$path:$n: $line";
    }
  }
  close $fh;
}, $root);
if (@bad) { print "narrow non-ASCII literal without _sj:\n", @bad; exit 1; }
print "source literals: 1 passed, 0 failed\n";
