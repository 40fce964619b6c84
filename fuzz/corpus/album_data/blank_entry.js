var g_photos = [
{id:1,ourl:'2/a/1.jpg',desc:''},
{id:2,ourl:'',desc:''},
{id:3,ourl:'4/a/3.jpg',desc:''}
];
