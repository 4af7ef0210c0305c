#!/usr/bin/perl
# Fails when a folder includes a header of, or links a library of, a folder
# above it: each folder builds only on those listed for it below, so browse/
# sits above catalogue/ and never the other way.
# Usage: check_layers.pl <source dir> <build dir>/link_graph.txt
use strict;
use warnings;
use File::Find;

my %may = (
  platform  => [qw(platform)],
  engine    => [qw(platform engine)],
  resources => [qw(platform resources)],
  terminal  => [qw(platform terminal)],
  catalogue => [qw(platform engine resources catalogue)],
  browse    => [qw(platform engine resources catalogue browse)],
  app       => [qw(platform engine resources catalogue browse app)],
);
my $root = shift // '.';
my $graph = shift // die "usage: check_layers.pl <source dir> <link graph>\n";
my %folders = map { $_ => 1 } (keys %may, 'tests', 'tools');
my @bad;

sub allowed {
  my ($from, $to) = @_;
  return grep { $_ eq $to } @{$may{$from}};
}

for my $dir (sort keys %may) {
  next unless -d "$root/$dir";
  find(sub {
    return unless /\.(cpp|h)$/;
    my $path = $File::Find::name;
    open my $fh, '<', $_ or die "$path: $!";
    my $n = 0;
    while (my $line = <$fh>) {
      $n++;
      next unless $line =~ /^\s*#\s*include\s+"([a-z_]+)\//;
      my $to = $1;
      push @bad, "$path:$n: $dir/ includes $to/\n" if $folders{$to} && !allowed($dir, $to);
    }
    close $fh;
  }, "$root/$dir");
}

# Lines "<folder> <target>: <folder>/<target> ..." written by CMake.
open my $gh, '<', $graph or die "$graph: $!";
while (my $line = <$gh>) {
  next unless $line =~ /^(\S+) (\S+):(.*)$/;
  my ($dir, $target, $deps) = ($1, $2, $3);
  next unless $may{$dir};
  for my $dep (split ' ', $deps) {
    my ($to, $lib) = split m{/}, $dep, 2;
    push @bad, "$dir/CMakeLists.txt: $target links $lib of $to/\n" unless allowed($dir, $to);
  }
}
close $gh;

if (@bad) { print "a folder builds on one above it:\n", @bad; exit 1; }
print "source layers: 1 passed, 0 failed\n";
