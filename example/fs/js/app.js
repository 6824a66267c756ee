fetch('/data.json')
  .then(function (r) { return r.json(); })
  .then(function (d) { document.getElementById('uptime').textContent = d.uptime + ' s'; });
